// Defines an empty function that takes nothing and does nothing.
void korvexPlaceholder() {}
