/*
 * Reads and writes text values under the current user's hive through a key handle that closes
 * itself. Each function opens its own key with just the access right it needs, so the calls share
 * no state. A missing key, a missing value and a value of another type all read as nullopt, while
 * writing creates the key first.
 */
#include "platform/UserRegistry.h"

#include <windows.h>

#include <string>

namespace quillon::registry {
namespace {

class Key {
public:
    Key(const QString& path, bool create, REGSAM access)
    {
        const std::wstring name = path.toStdWString();
        // Creating also opens a key that already exists, so writing needs no separate test for it.
        const LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, access, nullptr, &m_key, nullptr)
                                      : RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, access, &m_key);
        if (status != ERROR_SUCCESS) m_key = nullptr;
    }
    ~Key()
    {
        if (m_key) RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

bool keyExists(const QString& key)
{
    return Key(key, false, KEY_QUERY_VALUE).get() != nullptr;
}

std::optional<QString> readString(const QString& key, const QString& name)
{
    const Key k(key, false, KEY_QUERY_VALUE);
    if (!k.get()) return std::nullopt;
    const std::wstring value = name.toStdWString();
    // Text values only, an expandable one as it is stored; the size is asked again when the
    // value grew between the two calls.
    constexpr DWORD kText = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    // Four rounds bound the loop when another writer keeps enlarging the value; after them the
    // read counts as failed.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        if (RegGetValueW(k.get(), nullptr, value.c_str(), kText, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
        // One character more than the size asked for: "abc" with its terminator reports 8 bytes,
        // which gives room for 5 characters.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = DWORD(text.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(k.get(), nullptr, value.c_str(), kText, nullptr, text.data(), &got);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return std::nullopt;
        text.resize(got / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return QString::fromStdWString(text);
    }
    return std::nullopt;
}

bool writeString(const QString& key, const QString& name, const QString& value)
{
    const Key k(key, true, KEY_SET_VALUE);
    if (!k.get()) return false;
    const std::wstring valueName = name.toStdWString();
    const std::wstring text = value.toStdWString();
    // The size is in bytes and includes the terminator: "abc" is stored as 8 bytes.
    return RegSetValueExW(k.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t)))
           == ERROR_SUCCESS;
}

} // namespace quillon::registry
