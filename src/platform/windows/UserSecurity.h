#pragma once
// Access lists for this user alone, and the test whether a file or folder is one. Plain
// Windows API, no Qt, so that it can be tried on its own.
#include <windows.h>

namespace quillon::windows {

// A security descriptor whose list allows this user alone (the list protected from the
// parent's inherited entries); for a folder the entry is inherited by what is made inside.
// Null when the user's identity cannot be read.
class PrivateSecurity {
public:
    explicit PrivateSecurity(bool folder);
    ~PrivateSecurity();
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;

    SECURITY_ATTRIBUTES* attributes() { return m_descriptor ? &m_attributes : nullptr; }
    PACL list() const;

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

enum class Privacy { Private, OtherOwner, OpenToOthers, Unknown };

// What others may not do for an object to count as private: anything at all (a file's
// bytes), or change it (a folder: add, rename or remove what is inside, or its list).
enum class Guard { AnyAccess, Changes };

// Whose the open object `handle` is and who else may use it: private when its owner is this
// user (or the owner the user's token gives new objects, the administrators for an elevated
// one) and its list allows nobody but that owner, the system and the administrators what
// `guard` names.
Privacy privacyOf(HANDLE handle, Guard guard);

// Puts the private list on the open object (opened with WRITE_DAC).
bool makePrivate(HANDLE handle, bool folder);

} // namespace quillon::windows
