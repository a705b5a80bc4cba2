// sim_hspice.dll: the SPICE and Spectre simulators' options and the options common to all.
#include "served.h"

#include "qvn/simoptions.h"

QVN_SERVED_EXPORT(HRESULT, QVN_GetSpiceOptions, (uint32_t context, IUserOptions** out), (context, out), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetSpectreOptions, (uint32_t context, IUserOptions** out), (context, out), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetCommonOptions, (uint32_t context, IUserOptions** out), (context, out), E_FAIL)
