// An empty function: no arguments, no return value, no effect.
void lumbrixPlaceholder() {}
