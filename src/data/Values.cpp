// Date-time and number text forms shared by the data layer and the windows.
#include "data/Values.h"

#include <QRegularExpression>

namespace korv {

QDateTime wallClock(const QDate &date, const QTime &time)
{
    // A UTC spec means no local zone or daylight-saving rule converts the value.
    return QDateTime(date, time, Qt::UTC);
}

QString dateTimeText(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // The fields are zero-padded to a fixed width, so 2005-3-5 9:07:03 gives "2005-03-05
    // 09:07:03".
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QString dateText(const QDateTime &value)
{
    // The first ten characters are exactly the "yyyy-MM-dd" part.
    return dateTimeText(value).left(10);
}

QString storedDateTimeText(const QDateTime &value)
{
    const QTime t = value.time();
    // Only hours, minutes and seconds are checked; milliseconds do not count.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return dateText(value);
    return dateTimeText(value);
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    // The pattern is static, so it is compiled once. It takes "-", "/" or "." between date parts
    // and "T" or blanks before the time. Seconds are optional, and any fraction is matched and
    // then dropped.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?(?:\.\d+)?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A capture that did not match is empty and reads as 0, so "2005/03/05 09:07" gets 0 seconds.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // "2005-02-30" fits the pattern, but the date is invalid, so it gives nullopt.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    bool ok = false;
    // An overflow or any stray character leaves ok false.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

}  // namespace korv

namespace korv {
QString sqlQuote(const QString &text)
{
    QString inner = text;
    // Quotes are doubled first, so the quotes that the NUL replacement adds are not doubled in
    // turn.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    // A NUL cannot stand inside a quoted literal: the engine would end the text there.
    inner.replace(QChar(0), QStringLiteral("'||char(0)||'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString likeEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // "50%_a" becomes "50\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace korv
