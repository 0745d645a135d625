#include "ExportPanels/IXExportTypes.h"

#include "Platform/System/PLLocalizedStrings.h"

#include <algorithm>
#include <array>

namespace {

struct TypeRecord {
    const char* title;
    const char* extension;
    bool built;
    bool inOutline;
    bool inTimeline;
};

// Indexed by type. RTF and Picture extensions depend on their option sets once they are built.
constexpr std::array<TypeRecord, IXExportTypes::Count> records {{
    {"Word", "docx", true, true, false},
    {"PowerPoint", "pptx", true, true, false},
    {"Pages", "pages", false, false, false},
    {"Keynote", "key", false, false, false},
    {"RTF", "rtfd", false, true, false},
    {"Picture", "jpg", false, false, true},
    {"HTML", "html", false, true, true},
}};

bool valid(int type)
{
    return type >= 0 && type < IXExportTypes::Count;
}

}  // namespace

QString IXExportTypes::title(int type)
{
    return valid(type) ? QString::fromLatin1(records[size_t(type)].title) : QString();
}

QString IXExportTypes::localizedTitle(int type)
{
    return valid(type) ? PLLocalizedStrings::string(title(type)) : QString();
}

bool IXExportTypes::isBuilt(int type)
{
    return valid(type) && records[size_t(type)].built;
}

QList<int> IXExportTypes::offeredTypes(int documentLayout)
{
    QList<int> types;
    for (int type = 0; type < Count; ++type) {
        const TypeRecord& record = records[size_t(type)];
        if (!record.built) continue;
        if (documentLayout == OutlineLayout && !record.inOutline) continue;
        if (documentLayout == TimelineLayout && !record.inTimeline) continue;
        types += type;
    }
    return types;
}

int IXExportTypes::initialType(const QVariant& lastView, int documentLayout)
{
    const QList<int> offered = offeredTypes(documentLayout);
    if (offered.isEmpty()) return -1;
    bool isNumber = false;
    const int stored = lastView.toInt(&isNumber);
    const int type = isNumber ? std::clamp(stored, 0, Count - 1) : 0;
    const auto above = std::find_if(offered.begin(), offered.end(), [type](int offer) { return offer >= type; });
    return above != offered.end() ? *above : offered.first();
}

QString IXExportTypes::extension(int type)
{
    return valid(type) ? QString::fromLatin1(records[size_t(type)].extension) : QString();
}
