/*
 * Passes the arguments to sysmain and returns its result as exit status.
 */
#include "jorsys.h"

int main(int argc, char** argv) {
    return sysmain(argc, argv);
}
