#include "app/unitstatemodel.h"

UnitStateModel::UnitStateModel(QObject* parent) : QIdentityProxyModel(parent) {}

int UnitStateModel::stateColumn() const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

void UnitStateModel::setUnitState(const QString& key, const QString& state)
{
    if (states.value(key) == state) {
        return;
    }
    if (state.isEmpty()) {
        states.remove(key);
    } else {
        states.insert(key, state);
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (index(row, 0).data().toString() == key) {
            const QModelIndex cell = index(row, stateColumn());
            emit dataChanged(cell, cell);
        }
    }
}

int UnitStateModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : stateColumn() + 1;
}

QModelIndex UnitStateModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column > stateColumn()) {
        return QModelIndex();
    }
    if (column == stateColumn()) {
        return createIndex(row, column);
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex UnitStateModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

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
        return states.value(this->index(index.row(), 0).data().toString());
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
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return QIdentityProxyModel::flags(index);
}
