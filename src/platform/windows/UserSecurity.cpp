/*
 * Builds an access list for the current user, the system and the administrators, puts it on open
 * objects, and judges whether an object's existing owner and list are as closed as that. Both
 * directions rest on one identity taken from the process token at first use: its text form goes
 * into the list, its binary SIDs are compared with owners and entries. Without that identity no
 * list is built, makePrivate() returns false and isOwn() accepts nobody.
 */
#include "UserSecurity.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace quillon::windows {
namespace {

// This user and the owner the token gives new objects, read once.
struct Identity {
    std::vector<BYTE> user;
    std::vector<BYTE> owner;
    std::wstring userText;
};

bool readSid(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& out)
{
    DWORD size = 0;
    // This call has no buffer and is expected to fail; it is made for the size it reports.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, kind, buffer.data(), size, &size)) return false;
    const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                       : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    // `sid` points into `buffer`, which ends with this function, so the SID itself is copied out.
    out.resize(GetLengthSid(sid));
    return CopySid(DWORD(out.size()), out.data(), sid) != 0;
}

const Identity& identity()
{
    // Initialised once, even when several threads arrive together. A failure is kept too: the
    // identity then stays empty for the rest of the process.
    static const Identity id = [] {
        Identity found;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return found;
        if (readSid(token, TokenUser, found.user) && readSid(token, TokenOwner, found.owner)) {
            LPWSTR text = nullptr;
            if (ConvertSidToStringSidW(found.user.data(), &text)) {
                found.userText = text;
                LocalFree(text);
            }
        }
        CloseHandle(token);
        // All or nothing: a partly read identity is wiped, so testing one member is enough to know
        // that the others are filled.
        if (found.userText.empty()) found = Identity{};
        return found;
    }();
    return id;
}

bool isOwn(PSID sid)
{
    const Identity& id = identity();
    return !id.user.empty() && (EqualSid(sid, const_cast<BYTE*>(id.user.data())) || EqualSid(sid, const_cast<BYTE*>(id.owner.data())));
}

// Who may open anything anyway, as root may on Linux: the system and the administrators;
// and the placeholders that stand for the owner itself.
bool isAlwaysAllowed(PSID sid)
{
    return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
           || IsWellKnownSid(sid, WinCreatorOwnerSid) || IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

} // namespace

PrivateSecurity::PrivateSecurity(bool folder)
{
    const Identity& id = identity();
    // The descriptor stays null here, and attributes() and list() then return null.
    if (id.userText.empty()) return;
    // Protected ("P"): nothing inherited from the parent folder; full access ("FA") for this
    // user, the system and the administrators; inherited inside a folder ("OICI").
    const std::wstring inherit = folder ? L"OICI" : L"";
    // The system's entry becomes (A;OICI;FA;;;SY) for a folder and (A;;FA;;;SY) for a file.
    const std::wstring sddl = L"D:P(A;" + inherit + L";FA;;;" + id.userText + L")(A;" + inherit + L";FA;;;SY)(A;" + inherit
                              + L";FA;;;BA)";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &m_descriptor, nullptr)) {
        m_descriptor = nullptr;
        return;
    }
    m_attributes.nLength = sizeof m_attributes;
    m_attributes.lpSecurityDescriptor = m_descriptor;
    m_attributes.bInheritHandle = FALSE;
}

PrivateSecurity::~PrivateSecurity()
{
    if (m_descriptor) LocalFree(m_descriptor);
}

// The list returned lies inside the descriptor, so it must not be used after this object is gone.
PACL PrivateSecurity::list() const
{
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    if (!m_descriptor || !GetSecurityDescriptorDacl(m_descriptor, &present, &acl, &defaulted) || !present) return nullptr;
    return acl;
}

Privacy privacyOf(HANDLE handle, Guard guard)
{
    constexpr ACCESS_MASK kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES
                                     | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    // Another account's entry that grants only FILE_READ_DATA passes under Guard::Changes, but
    // under AnyAccess every mask bit counts and the same entry makes the object OpenToOthers.
    const ACCESS_MASK guarded = guard == Guard::Changes ? kChanges : ~ACCESS_MASK(0);
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // `owner` and `acl` point into `descriptor`, which is why it is freed only after the last
    // entry has been examined.
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &acl,
                        nullptr, &descriptor)
        != ERROR_SUCCESS)
        return Privacy::Unknown;
    Privacy privacy = Privacy::Private;
    if (!owner || !isOwn(owner)) {
        privacy = Privacy::OtherOwner;
    } else if (!acl) {
        privacy = Privacy::OpenToOthers; // no list at all: everybody may
    } else {
        for (DWORD i = 0; i < acl->AceCount && privacy == Privacy::Private; ++i) {
            void* ace = nullptr;
            if (!GetAce(acl, i, &ace)) {
                privacy = Privacy::Unknown;
                break;
            }
            const auto* header = static_cast<ACE_HEADER*>(ace);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
            const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
            if ((allowed->Mask & guarded) && !isOwn(sid) && !isAlwaysAllowed(sid)) privacy = Privacy::OpenToOthers;
        }
    }
    LocalFree(descriptor);
    return privacy;
}

bool makePrivate(HANDLE handle, bool folder)
{
    PrivateSecurity security(folder);
    const PACL acl = security.list();
    // The null test must come first: setting a null list would grant everybody full access. The
    // protected flag is passed here because only the list is handed over, not the descriptor whose
    // "P" says the same.
    return acl
           && SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, acl, nullptr)
                  == ERROR_SUCCESS;
}

} // namespace quillon::windows
