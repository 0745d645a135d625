#pragma once

#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetStyles.h"

#include <cstdint>
#include <memory>

// Values a layout derives from a style, read again only for another style or after a change:
// most branches of a map read one of a few shared styles, so a run of branches of one style
// reads them once. Every change of a style's value, master or links moves
// IXStyleSheetStyles::changeCount(), which drops what is kept. The style is watched, not held
// (a live style at the same address is the same style); a style that no shared_ptr owns is
// read every time. Main thread only, like the styles.
template <typename Values>
class IXStyleValuesMemo {
public:
    // The values read(style) gives, kept from the last call when they still hold.
    template <typename Read>
    const Values& valuesFor(const IXStyleNode& style, Read&& read)
    {
        const std::uint64_t now = IXStyleSheetStyles::changeCount();
        if (m_style != &style || m_changeCount != now || m_watched.expired()) {
            m_values = read(style);
            m_style = &style;
            m_watched = style.weak_from_this();
            m_changeCount = now;
        }
        return m_values;
    }

private:
    const IXStyleNode* m_style = nullptr;
    std::weak_ptr<const IXNode> m_watched;
    std::uint64_t m_changeCount = 0;
    Values m_values{};
};
