// Compiles the precompiled headers that the front end's libraries and test programs share.
