// Compiled by the layer tests with one layer's include root: INCLUSION names a header of a
// layer that must stay out of its sight, so the compiler must not find it.
#include INCLUSION
