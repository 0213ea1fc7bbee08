// Compiles the precompiled header that the core's libraries share.
