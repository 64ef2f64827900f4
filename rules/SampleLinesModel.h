#pragma once
#include "store/SampleLine.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <optional>

class Database;

// The lines of one sample as a grid shows them: its SampleLine records in the order
// they were written, each with its taxon's name, and a current line. The lines are
// read whole (a sample holds a few hundred at most) and written only by the lines'
// commands, which read them again here. Columns: the taxon's name and the quantity,
// which the user may type into while the model is editable.
class SampleLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SampleLinesModel(const Database& db, QObject* parent = nullptr);

    enum Column { Name, Quantity };

    // The taxon's name a line shows (NomTot); empty until given.
    void setTaxonNames(std::function<QString(int taxonId)> names) { taxonNames = std::move(names); }

    // Reads the lines of this sample (0: none) and rests on the first.
    void showSample(int sampleId);
    // Reads the same sample's lines again, staying on the current line while it exists
    // (on the one at its place otherwise).
    void reload();
    // One line written past the model, its row unchanged: read again and repainted.
    void lineWritten(int lineId);
    int sampleId() const { return shownSample; }

    int count() const { return int(rows.size()); }
    const SampleLine& line(int row) const { return rows.at(row).line; }
    QString taxonName(int row) const { return rows.at(row).name; }
    int rowOfLine(int lineId) const;

    int currentRow() const { return current; }
    void setCurrentRow(int row);
    // Rests on the line with this identifier; false when the sample has none.
    bool showLine(int lineId);
    std::optional<SampleLine> currentLine() const;

    // Whether a quantity may be typed: while the sample is being edited, or always when
    // the user's settings edit automatically.
    void setEditable(bool on) { editable = on; }
    bool isEditable() const { return editable; }
    // What a quantity typed into a cell goes to: the lines' command, which writes it.
    using QuantityWriter = std::function<void(int lineId, const QVariant& typed)>;
    void setQuantityWriter(QuantityWriter writer) { quantityWriter = std::move(writer); }
    // The quantity column's title names the unit of the sample's quantification type.
    void setQuantityTitle(const QString& title);
    QString quantityTitle() const { return quantityCaption; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The current line moved to this row (-1 when there is none).
    void currentRowChanged(int row);

private:
    struct Row {
        SampleLine line;
        QString name;
    };
    void read(int keepLineId, int keepRow);

    const Database& db;
    std::function<QString(int)> taxonNames;
    QList<Row> rows;
    int shownSample = 0;
    int current = -1;
    bool editable = false;
    QuantityWriter quantityWriter;
    QString quantityCaption = QStringLiteral("CANT");
};
