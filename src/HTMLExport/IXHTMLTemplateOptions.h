#pragma once

#include "HTMLExport/IXHTMLTemplateOptionKeys.h"
#include "HTMLExport/IXHTMLTemplateOptionsDelegate.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"

#include "Platform/Core/PLError.h"

#include <QVariant>

#include <memory>
#include <optional>

class IXEHTButtonsDrawer;

// The options of one page template by key, for the export dialog's controls: reading a key
// reads the template, setting it writes the template and records the value in the
// customisation (when there is one), which the dialog keeps as the template's ".opt" file.
// Giving a customisation or a new template replays every recorded value onto the template, in
// the order of the options; the record keeps what a value changed besides itself (a picture's
// path whether it is used), so the replay ends where the user's changes did.
//
// Values by kind: flags as bool, integers as int, colours as PLColor, texts and paths as
// QString, fonts as a map {"family", "size" (points), "weight" (100-900), "italic"}, the button
// preview as a QImage. Colours are recorded as "NSColor::" and their text form. A value of the
// wrong kind, a read-only key and an unknown key change nothing and are logged; options whose
// item is missing or of another class read as nothing and ignore writes. Holds the template
// and the customisation; the delegate and the buttons drawer are not owned.
class IXHTMLTemplateOptions {
public:
    static constexpr const char* ColorPrefix = "NSColor::";

    using Kind = IXHTMLTemplateOptionKind;

    explicit IXHTMLTemplateOptions(std::shared_ptr<IXPageDefinitionGenerator> pageDef);

    IXHTMLTemplateOptionsDelegate* delegate() const { return m_delegate; }
    void setDelegate(IXHTMLTemplateOptionsDelegate* delegate) { m_delegate = delegate; }
    // The shared drawer unless another is given (tests).
    void setButtonsDrawer(const IXEHTButtonsDrawer* drawer) { m_drawer = drawer; }

    const std::optional<QVariantMap>& customizedOptions() const { return m_customizedOptions; }
    // Keeps the customisation and replays it onto the template.
    void setCustomizedOptions(const QVariantMap& options);
    // Keeps the template and replays the customisation onto it; nothing for the same one.
    void setPageDefGenerator(std::shared_ptr<IXPageDefinitionGenerator> pageDef);
    const std::shared_ptr<IXPageDefinitionGenerator>& pageDefGenerator() const { return m_pageDef; }

    QVariant valueForKey(const IXHTMLTemplateOptionKey& key) const;
    void setValue(const QVariant& value, const IXHTMLTemplateOptionKey& key);
    // By the key's text (a customisation's record, a plug-in).
    QVariant valueForKey(const QString& key) const;
    void setValue(const QVariant& value, const QString& key);

    // Every key, in the order of the options.
    static QStringList keys();
    // The kind of a key's values; nothing for an unknown key.
    static std::optional<Kind> kindForKey(const QString& key);
    static bool isReadOnly(const QString& key);

    // A customisation as the ".opt" property list, and back (nothing, with the reason, for
    // bytes that hold no dictionary).
    static QByteArray optData(const QVariantMap& options);
    static std::optional<QVariantMap> customizationFromOptData(const QByteArray& data, PLError* error = nullptr);

    // Used by the table of options.
    struct Option;
    const IXEHTButtonsDrawer& drawer() const;
    // Tells the delegate before and after the change.
    template <typename Change> void change(Change&& changeTemplate)
    {
        if (m_delegate) m_delegate->valueWillChange();
        changeTemplate();
        if (m_delegate) m_delegate->valueDidChange();
    }

    // Selects the style at the index among the drawer's names (limited to them; nothing
    // without any) as the button file, and tells that the preview changed.
    void setButtonStylesIndex(int index);

private:
    void applyCustomizations();
    // Records what a change of the key changed besides its own value.
    void keepRecordConsistent(const QString& key);

    std::shared_ptr<IXPageDefinitionGenerator> m_pageDef;
    IXHTMLTemplateOptionsDelegate* m_delegate = nullptr;
    const IXEHTButtonsDrawer* m_drawer = nullptr;
    std::optional<QVariantMap> m_customizedOptions;
};
