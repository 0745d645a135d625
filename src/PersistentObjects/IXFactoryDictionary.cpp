/*
 * Enters each pair in two hashes, one per direction; when A and then B name class C, C gives back
 * B.
 */
#include "PersistentObjects/IXFactoryDictionary.h"

IXFactoryDictionary::IXFactoryDictionary(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    for (const auto& [label, className] : pairs) insert(QString::fromLatin1(label), QString::fromLatin1(className));
}

void IXFactoryDictionary::insert(const QString& label, const QString& className)
{
    m_classes.insert(label, className);
    m_labels.insert(className, label);
}
