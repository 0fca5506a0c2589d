#pragma once

namespace cw {

// Runs code with a flag set, restoring it afterwards (also when the code returns early).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace cw
