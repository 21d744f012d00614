// Station lists of repair orders and their overdue highlight.
#include "repair/OrderList.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "data/Query.h"
#include "repair/Urep.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"

namespace korv::repair {

// For example, numbered(2) gives ADOQuery2, DBGrid2 and DBNavigator2, names that findChild can
// reach.
OrderListNames OrderListNames::numbered(int n)
{
    const QString suffix = QString::number(n);
    return {QStringLiteral("ADOQuery") + suffix, QStringLiteral("DBGrid") + suffix,
            QStringLiteral("DBNavigator") + suffix};
}

OrderList::OrderList(AppContext &ctx, OrderState state, const OrderListNames &names,
                     const QList<ui::GridColumn> &columns, QWidget *owner)
    : QObject(owner), ctx_(ctx), state_(state), owner_(owner)
{
    // The query, grid and navigator are all parented to owner, not to this object.
    query_ = new Query(ctx.db(), owner);
    query_->setObjectName(names.query);
    query_->setList(orderListShape(state), {listSql(state)});
    grid_ = new ui::DBGrid(owner);
    grid_->setObjectName(names.grid);
    grid_->setColumns(columns);
    grid_->setQuery(query_);
    // Rows are highlighted only for states with a valid overdue colour, so never for Repaired.
    if (overdueColour(state).isValid())
        grid_->setRowBackground([this](int row) { return rowBackground(row); });
    navigator_ = new ui::DBNavigator(owner);
    navigator_->setObjectName(names.navigator);
    navigator_->setQuery(query_);
}

void OrderList::reload()
{
    query_->Close();
    query_->setList(orderListShape(state_), {listSql(state_)});
    query_->Open();
}

void OrderList::showUnfiltered()
{
    // A list that is closed, or that still carries a filter such as the query dialog's lines, is
    // reloaded; an unfiltered open list is left as it is.
    if (!query_->isOpen() || query_->sqlLines() != QStringList{listSql(state_)})
        reload();
}

void OrderList::reopen()
{
    // Re-runs the current SQL text, so any filter stays in place.
    query_->Close();
    query_->Open();
}

void OrderList::setColours(const QString &titleColour)
{
    grid_->setStyleSheet(QStringLiteral("QTableView { background-color: #EFEFEF; }"
                                        " QHeaderView::section { background-color: %1; }")
                             .arg(titleColour));
}

bool OrderList::isEmpty() const
{
    return !query_->isOpen() || query_->isEmpty();
}

QString OrderList::current(const QString &column) const
{
    return isEmpty() ? QString() : query_->asString(column);
}

bool OrderList::goToOrder(const QString &wxdh)
{
    const QString number = wxdh.trimmed();
    if (number.isEmpty() || isEmpty())
        return false;
    // If the current row already holds the number, no Locate is needed and the cursor does not
    // move.
    if (query_->asString(QStringLiteral("wxdh")) == number)
        return true;
    return query_->Locate(QStringLiteral("wxdh"), number);
}

TmldyForm *OrderList::printSheet()
{
    if (isEmpty())
        return nullptr;
    return showRepairSheet(*query_, owner_);
}

QColor OrderList::rowBackground(int row) const
{
    // The column is looked up on every call; if it is missing, no row is highlighted.
    const int column = query_->columnIndex(overdueStampColumn(state_));
    if (column < 0)
        return {};
    // The alarm period comes from the session: pending hours for Pending, dispatch hours for the
    // other states.
    const QString &hours =
        state_ == OrderState::Pending ? ctx_.session.PendingAlarmHours : ctx_.session.DispatchAlarmHours;
    return isOverdue(query_->cellText(row, column), hours, Clock::now()) ? overdueColour(state_) : QColor();
}

}  // namespace korv::repair
