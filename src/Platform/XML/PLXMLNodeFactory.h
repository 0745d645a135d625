#pragma once

#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"

#include <QByteArrayView>
#include <QStringView>

struct _xmlNode;

// Makes nodes for one document that stand nowhere in its tree yet, and owns them until they
// are inserted: new elements (prefixes resolved from the root element, else the namespace
// table), texts, nodes taken out of their place and nodes of other documents moved in. What
// is never inserted is freed with the factory, which must not outlive its document.
class PLXMLNodeFactory {
public:
    explicit PLXMLNodeFactory(PLXMLDocument& document);
    ~PLXMLNodeFactory();
    PLXMLNodeFactory(const PLXMLNodeFactory&) = delete;
    PLXMLNodeFactory& operator=(const PLXMLNodeFactory&) = delete;

    PLXMLElement createElement(QByteArrayView name);
    PLXMLNode createText(QStringView text);
    void detach(PLXMLNode node);
    PLXMLNode adopt(PLXMLNode node);

private:
    _xmlNode* m_holder;
};
