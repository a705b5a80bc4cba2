// The host's own objects as the library calls them: the element-factory functions, the
// common object, the user-input-output object, the files-and-folders object and the host's
// fatal-error exception. Slots are fixed by the host; unnamed slots are placeholders.
#pragma once

#include "qvn/base.h"

#include <string>

struct IKElementRecord;
struct IHostUnits;
struct IUserOptions;

#define QVN_HOST_SLOT(n) virtual void QVN_STDCALL Reserved##n() = 0;

// Host functions of ele_fact.dll (stdcall; the argument bytes are part of the decorated names).
typedef HRESULT(QVN_STDCALL* PFN_QVN_AttachEleRecord)(IKElementRecord* record);
typedef HRESULT(QVN_STDCALL* PFN_QVN_RemoveEleRecord)(IKElementRecord* record);
typedef HRESULT(QVN_STDCALL* PFN_QVN_GetEleRecord)(const wchar_t* name, IKElementRecord** out);
typedef HRESULT(QVN_STDCALL* PFN_QVN_GetSysBlockRecord)(uint32_t a, uint32_t b);
typedef HRESULT(QVN_STDCALL* PFN_QVN_PassPointer)(void* p);

// The host's common object, from QVN_Common.dll's "QVN_GetCommonObject".
struct ICommonObject {
    QVN_HOST_SLOT(0) QVN_HOST_SLOT(1) QVN_HOST_SLOT(2) QVN_HOST_SLOT(3) QVN_HOST_SLOT(4) QVN_HOST_SLOT(5)
    QVN_HOST_SLOT(6)
    virtual HRESULT QVN_STDCALL ReportMessage(const char* text) = 0;  // 7
    QVN_HOST_SLOT(8) QVN_HOST_SLOT(9) QVN_HOST_SLOT(10) QVN_HOST_SLOT(11) QVN_HOST_SLOT(12) QVN_HOST_SLOT(13)
    QVN_HOST_SLOT(14) QVN_HOST_SLOT(15)
    virtual int32_t QVN_STDCALL GetQueryState() = 0;  // 16
    QVN_HOST_SLOT(17) QVN_HOST_SLOT(18) QVN_HOST_SLOT(19) QVN_HOST_SLOT(20) QVN_HOST_SLOT(21) QVN_HOST_SLOT(22)
    QVN_HOST_SLOT(23) QVN_HOST_SLOT(24) QVN_HOST_SLOT(25) QVN_HOST_SLOT(26) QVN_HOST_SLOT(27) QVN_HOST_SLOT(28)
    QVN_HOST_SLOT(29) QVN_HOST_SLOT(30) QVN_HOST_SLOT(31) QVN_HOST_SLOT(32) QVN_HOST_SLOT(33) QVN_HOST_SLOT(34)
    QVN_HOST_SLOT(35) QVN_HOST_SLOT(36) QVN_HOST_SLOT(37) QVN_HOST_SLOT(38) QVN_HOST_SLOT(39) QVN_HOST_SLOT(40)
    QVN_HOST_SLOT(41) QVN_HOST_SLOT(42) QVN_HOST_SLOT(43) QVN_HOST_SLOT(44) QVN_HOST_SLOT(45) QVN_HOST_SLOT(46)
    QVN_HOST_SLOT(47) QVN_HOST_SLOT(48) QVN_HOST_SLOT(49) QVN_HOST_SLOT(50) QVN_HOST_SLOT(51) QVN_HOST_SLOT(52)
    QVN_HOST_SLOT(53) QVN_HOST_SLOT(54) QVN_HOST_SLOT(55) QVN_HOST_SLOT(56) QVN_HOST_SLOT(57) QVN_HOST_SLOT(58)
    virtual HRESULT QVN_STDCALL GetUnits(IHostUnits** out) = 0;  // 59
    QVN_HOST_SLOT(60) QVN_HOST_SLOT(61) QVN_HOST_SLOT(62) QVN_HOST_SLOT(63) QVN_HOST_SLOT(64) QVN_HOST_SLOT(65)
    virtual HRESULT QVN_STDCALL GetSimulatorOptions(uint32_t context, const char* code, IUserOptions** out) = 0;  // 66
    QVN_HOST_SLOT(67) QVN_HOST_SLOT(68)
    virtual HRESULT QVN_STDCALL ReportAssert(const char* text, const char* file, int32_t line, const char* kind,
                                             const wchar_t* libraryPath) = 0;  // 69
};

// The host's user-input-output object, from QVN_Common.dll's "GetIQvnUserIO".
struct IQvnUserIO {
    // Shows a modal message and writes the button pressed (1 OK, 2 Cancel) into answer.
    virtual HRESULT QVN_STDCALL ShowMessage(const wchar_t* text, const wchar_t* caption, uint32_t flags,
                                            int32_t* answer) = 0;  // 0
};

// The host's files-and-folders object, from QVN_Common.dll's "GetIQvnFilesAndFolders".
struct IQvnFilesAndFolders {
    QVN_HOST_SLOT(0) QVN_HOST_SLOT(1) QVN_HOST_SLOT(2) QVN_HOST_SLOT(3)
    // Folder code 1 is the host's installation folder.
    virtual HRESULT QVN_STDCALL GetFolder(int32_t code, char* buffer, int32_t reserved) = 0;  // 4
};

typedef void*(QVN_STDCALL* PFN_HostObjectGetter)();

// The host's fatal-error exception. The library only catches it and reads its text through
// its second virtual operation. The host's compiler gives its destructor one slot; a C++
// virtual destructor takes two with gcc and would move GetText, so slot 0 is an ordinary
// operation in the destructor's place and the class is final, its destructor not virtual.
class KFatalErrorExcept final {
public:
    explicit KFatalErrorExcept(std::string text) : m_Text(std::move(text)) {}

    // Slot 0: destroys the object, and frees it when bit 0 of flags is set.
    virtual void Destroy(uint32_t flags)
    {
        if (flags & 1u) delete this;
        else this->~KFatalErrorExcept();
    }
    virtual const char* GetText() const { return m_Text.c_str(); }  // 1

private:
    std::string m_Text;
};

#undef QVN_HOST_SLOT
