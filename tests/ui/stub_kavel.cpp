// An incomplete history library: two exports only.

#include "history/api/kavel_exports.h"

bool profileInit(int32_t, std::string) { return true; }
bool profileAppQuery(int32_t, std::string) { return true; }
