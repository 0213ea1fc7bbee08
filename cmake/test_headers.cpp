// Compiles the precompiled GoogleTest headers that the core's test programs share.
