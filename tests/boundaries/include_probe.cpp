// Compiled with the include paths of one library and one header named by VORN_PROBE_HEADER: the
// boundary tests build it once with a header the library may see (it must compile) and once with
// one it may not (it must fail to compile).
#include VORN_PROBE_HEADER

int vorn_include_probe() { return 0; }
