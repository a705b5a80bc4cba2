// QVN_Common.dll: the host's common object, user input-output and files and folders.
#include "served.h"

QVN_SERVED_EXPORT(void*, QVN_GetCommonObject, (), (), nullptr)
QVN_SERVED_EXPORT(void*, GetIQvnUserIO, (), (), nullptr)
QVN_SERVED_EXPORT(void*, GetIQvnFilesAndFolders, (), (), nullptr)
