#include "shell/startup.h"

int main(int argc, char** argv) {
    return tandra::runStudio(argc, argv);
}
