// sim_voran.dll: the Voran simulator's options.
#include "served.h"

#include "qvn/simoptions.h"

QVN_SERVED_EXPORT(HRESULT, QVN_GetVoranOptions, (uint32_t context, IUserOptions** out), (context, out), E_FAIL)
