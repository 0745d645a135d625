#pragma once

#include <QString>

// Hears the changes an IXHTMLTemplateOptions makes: before and after each change of the
// template (the export dialog refreshes its preview), and before and after each key's value
// changes (the dialog's bound controls read the key again). Every method does nothing by
// default.
class IXHTMLTemplateOptionsDelegate {
public:
    virtual ~IXHTMLTemplateOptionsDelegate() = default;
    virtual void valueWillChange() { }
    virtual void valueDidChange() { }
    virtual void willChangeValueForKey(const QString& key) { (void)key; }
    virtual void didChangeValueForKey(const QString& key) { (void)key; }
};
