#pragma once
// The web page at /: one HTML file with its script and style inside, built into the
// program. Its Content-Security-Policy allows exactly that script and that style (by their
// digests), requests to this service and nothing else: no other origin, no frame, no form
// sent elsewhere.
#include <string>

namespace quillon::serve {

class ServicePage {
public:
    ServicePage();
    const std::string& html() const { return m_html; }
    const std::string& contentSecurityPolicy() const { return m_policy; }

private:
    std::string m_html;
    std::string m_policy;
};

} // namespace quillon::serve
