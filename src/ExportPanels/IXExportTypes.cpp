#include "ExportPanels/IXExportTypes.h"

#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXRTFExportOptions.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <algorithm>
#include <array>

namespace {

struct TypeRecord {
    const char* title;
    const char* image;
    const char* extension;
    bool built;
    bool pane;
    bool inOutline;
    bool inTimeline;
};

// Indexed by type. RTF and Picture extensions depend on their option sets.
constexpr std::array<TypeRecord, IXExportTypes::Count> records {{
    {"Word", "IXExportPanelWord", "docx", true, true, true, false},
    {"PowerPoint", "IXExportPanelPPT", "pptx", true, true, true, false},
    {"Pages", "IXExportPanelPages", "pages", false, false, false, false},
    {"Keynote", "IXExportPanelKeynote", "key", false, false, false, false},
    {"RTF", "IXExportPanelRTF", "rtfd", true, true, true, false},
    {"Picture", "IXExportPanelPicture", "jpg", true, true, false, true},
    {"HTML", "IXExportPanelHTML", "html", true, true, true, true},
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

QString IXExportTypes::imageName(int type)
{
    return valid(type) ? QString::fromLatin1(records[size_t(type)].image) : QString();
}

bool IXExportTypes::isBuilt(int type)
{
    return valid(type) && records[size_t(type)].built;
}

bool IXExportTypes::hasPane(int type)
{
    return valid(type) && records[size_t(type)].pane;
}

QList<int> IXExportTypes::offeredTypes(int documentLayout)
{
    QList<int> types;
    for (int type = 0; type < Count; ++type) {
        const TypeRecord& record = records[size_t(type)];
        if (!record.built || !record.pane) continue;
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

QString IXExportTypes::extension(int type, const QVariantMap& options)
{
    if (type == RTF)
        return IXRTFExportOptions(options).outputFormat() == IXRTFExportOptions::RTF ? QStringLiteral("rtf")
                                                                                     : QStringLiteral("rtfd");
    if (type == Picture) {
        // Indexed by picture format; the option set keeps the format within the table.
        static const char* const pictures[] = {"tiff", "jpg", "png", "pdf"};
        return QString::fromLatin1(pictures[IXPictureExportOptionSet::options(options).format]);
    }
    return valid(type) ? QString::fromLatin1(records[size_t(type)].extension) : QString();
}
