/*
 * Starts the demo through runDemo and returns its exit code.
 */
#include "demorun.h"

int main(int argc, char **argv)
{
    return OrvaneDemo::runDemo(argc, argv);
}
