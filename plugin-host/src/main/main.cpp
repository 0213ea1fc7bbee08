// tandra-plugin-host: runs one plug-in for the studio, in a process of its own.
#include "main/host_main.h"

int main(int argc, char** argv) { return tandra::plugin_host::host_main(argc, argv); }
