// ss_simulator.dll: the ZYTRFI simulator's options.
#include "served.h"

#include "qvn/simoptions.h"

QVN_SERVED_EXPORT(HRESULT, QVN_GetZYTRFIOptions, (uint32_t context, IUserOptions** out), (context, out), E_FAIL)
