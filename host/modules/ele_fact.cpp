// ele_fact.dll: the host's element factory.
#include "served.h"

#include "qvn/cmplxmath.h"

// Forwards to the function served under its own name and answers E_FAIL when nothing is served.
// Every export below follows the same pattern, with its own signature and fallback, so the
// factory's behaviour is entirely what the executable serves.
QVN_SERVED_EXPORT(HRESULT, QVN_AttachEleRecord, (IKElementRecord * r), (r), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_RemoveEleRecord, (IKElementRecord * r), (r), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetEleRecord, (const wchar_t* name, IKElementRecord** out), (name, out), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetSysBlockRecord, (uint32_t a, uint32_t b), (a, b), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_AttachEleUtilRecord, (void* p), (p), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_RemoveEleUtilRecord, (void* p), (p), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_RegisterModelNotify, (void* p), (p), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_UnRegisterModelNotify, (void* p), (p), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetCmplxMathObj, (IKCmplxMath * *out), (out), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetFactory_IKItemTransformer, (void* out), (out), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_AttachRecord_IKItemTransformer, (void* record), (record), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_RemoveRecord_IKItemTransformer, (void* record), (record), E_FAIL)
QVN_SERVED_EXPORT(HRESULT, QVN_GetFactory_ISimulatorDefaultValues, (void* out), (out), E_FAIL)
QVN_SERVED_EXPORT(void*, GetDataCacheManager, (), (), nullptr)
