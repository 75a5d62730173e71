#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

// The unit list as the main window shows it: the stored columns plus one
// that says how each unit's open window stands ("Live", "Retrying in 7 s").
// The state is not stored; rows without an open window show nothing.
class UnitStateModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit UnitStateModel(QObject* parent = nullptr);

    // The column after the stored ones.
    int stateColumn() const;
    // How a unit's mark looks beside its key.
    enum class Mark { None, Live, Waiting, Trouble };

    // Every row whose key ("address:port") is `key`; an empty text clears it.
    void setUnitState(const QString& key, const QString& state, Mark mark = Mark::None);
    QString unitState(const QString& key) const { return states.value(key).text; }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct State
    {
        QString text;
        Mark mark = Mark::None;
    };
    QHash<QString, State> states;
};
