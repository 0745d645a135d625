#pragma once

#include <QString>
#include <QVariant>

// A COM VARIANT as the Windows edition stores style values: a VARENUM type code with a number
// or a text. A new variant is EMPTY (0) without a value.
class IXWINComVariant {
public:
    enum Type { Empty = 0, I2 = 2, I4 = 3, R4 = 4, R8 = 5, BStr = 8, Bool = 11, UI2 = 18, UI4 = 19 };

    int type() const { return m_type; }
    const QVariant& value() const { return m_value; }

    void setShortValue(qint16 value) { set(I2, value); }
    void setIntValue(qint32 value) { set(I4, value); }
    void setFloatValue(float value) { set(R4, value); }
    void setDoubleValue(double value) { set(R8, value); }
    void setStringValue(const QString& value) { set(BStr, value); }
    void setBoolValue(bool value) { set(Bool, value); }
    void setUnsignedShortValue(quint16 value) { set(UI2, value); }
    void setUnsignedIntValue(quint32 value) { set(UI4, value); }

    // The text of a BSTR variant; a null string for any other type.
    QString stringValue() const { return m_type == BStr ? m_value.toString() : QString(); }

private:
    template <typename T> void set(Type type, const T& value)
    {
        m_type = type;
        m_value = QVariant::fromValue(value);
    }

    int m_type = Empty;
    QVariant m_value;
};
