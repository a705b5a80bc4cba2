// Mapping helpers of the transforms: phases as delays and the readers of voltage and
// current references.
#pragma once

#include <string>

namespace qvn {

// Angles in degrees; a phase is folded into (-360, 360) and turned into a delay.
bool PhaseToDelay(const double* frequency, double* phase, double* delay);
// "V(n)"
bool ParseVoltageRef(const char* text, int* out);
// "In(name)"
bool ParseCurrentRef(const char* text, std::string* name, int* out);

}  // namespace qvn
