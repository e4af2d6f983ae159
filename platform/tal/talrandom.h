#pragma once

#include <QString>

namespace TalRandom {

// length random letters and digits (ASCII, so they survive Latin-1
// conversion); empty for a length below 1.
QString randomString(int length);

} // namespace TalRandom
