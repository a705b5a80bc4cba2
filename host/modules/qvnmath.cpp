// QvnMath.dll: the simulator's math library with its extractor service.
#include "served.h"

QVN_SERVED_EXPORT(void*, GetExtractorService, (), (), nullptr)
