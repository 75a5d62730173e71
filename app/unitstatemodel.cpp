/*
 * Adds one column to the unit list without storing it: each unit's state text sits in a hash keyed
 * by the column-0 text, and every read of the extra column looks the row's key up there.
 * setUnitState() changes the hash and then announces the change for every row carrying that key.
 * Column 0 also gets a coloured dot and a tooltip from the same entry. The extra column has no
 * cell in the source, so index(), sibling(), parent() and mapToSource() are overridden to keep it
 * out of the identity mapping.
 */
#include "app/unitstatemodel.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// A dot, so the state shows beside the key even where the State column is
// scrolled out of a narrow window.
QIcon markIcon(UnitStateModel::Mark mark)
{
    QColor colour;
    switch (mark) {
    case UnitStateModel::Mark::Live:
        colour = QColor(0, 153, 51);
        break;
    case UnitStateModel::Mark::Waiting:
        colour = QColor(230, 153, 0);
        break;
    case UnitStateModel::Mark::Trouble:
        colour = QColor(204, 0, 0);
        break;
    case UnitStateModel::Mark::None:
        return QIcon();
    }
    // The dot is 10 px inside a 12 px transparent pixmap, so its antialiased outline has a pixel
    // of room and is not cut off at the edges.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

} // namespace

UnitStateModel::UnitStateModel(QObject* parent) : QIdentityProxyModel(parent) {}

int UnitStateModel::stateColumn() const
{
    // With a source of three columns, stateColumn() is 3. Without a source it is 0, and
    // columnCount() still reports that one column.
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

void UnitStateModel::setUnitState(const QString& key, const QString& state, Mark mark)
{
    // A missing key reads as an empty text with Mark::None, so clearing a unit that has no state
    // returns here without announcing anything.
    const State old = states.value(key);
    if (old.text == state && old.mark == mark) {
        return;
    }
    // An empty text drops the entry even when a mark is given, so the dot goes with the text.
    if (state.isEmpty()) {
        states.remove(key);
    } else {
        states.insert(key, State{state, mark});
    }
    // Several rows may share a key, so all rows are scanned. Each range runs from column 0, which
    // shows the dot, to the state column.
    for (int row = 0; row < rowCount(); ++row) {
        if (index(row, 0).data().toString() == key) {
            emit dataChanged(index(row, 0), index(row, stateColumn()));
        }
    }
}

int UnitStateModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : stateColumn() + 1;
}

QModelIndex UnitStateModel::index(int row, int column, const QModelIndex& parent) const
{
    // Valid columns run up to and including stateColumn(); with three source columns, column 3 is
    // accepted and column 4 is refused.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column > stateColumn()) {
        return QModelIndex();
    }
    // The source has no cell to map here, so the index is made directly on the proxy.
    if (column == stateColumn()) {
        return createIndex(row, column);
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex UnitStateModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

// Built through index() so that siblings in the state column exist; the base class would have to
// pass through the source.
QModelIndex UnitStateModel::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

QModelIndex UnitStateModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // The state column has no source cell.
    if (!proxyIndex.isValid() || proxyIndex.column() == stateColumn()) {
        return QModelIndex();
    }
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant UnitStateModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == stateColumn()) {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
            return QVariant();
        }
        // Looks up the state by the same row's column-0 text, read through this model.
        return states.value(this->index(index.row(), 0).data().toString()).text;
    }
    if (index.isValid() && index.column() == 0 &&
        (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        // The key comes from the source's display text, which is not changed by this override.
        const State state = states.value(QIdentityProxyModel::data(index).toString());
        if (role == Qt::ToolTipRole) {
            return state.text.isEmpty() ? QVariant() : QVariant(state.text);
        }
        return state.mark == Mark::None ? QVariant() : QVariant(markIcon(state.mark));
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant UnitStateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == stateColumn()) {
        return role == Qt::DisplayRole ? QVariant(tr("State")) : QVariant();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags UnitStateModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() == stateColumn()) {
        // State cells can be selected but not edited, since there is nothing stored to write to.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return QIdentityProxyModel::flags(index);
}
