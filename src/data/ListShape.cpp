// The default wording of a list's SQL text.
#include "data/ListShape.h"

namespace korv {

QString ListShape::sqlText() const
{
    QString text = QStringLiteral("select * from ") + table;
    if (!filter.isEmpty())
        text += QStringLiteral(" where ") + filter;
    if (!order.isEmpty())
        text += QStringLiteral(" order by ") + order;
    return text;
}

}  // namespace korv
