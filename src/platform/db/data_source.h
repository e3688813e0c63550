#pragma once

#include "dataset.h"

namespace db {

// Links bound controls to a dataset and relays its notices ("data source").
class DataSource {
public:
    explicit DataSource(Dataset *dataset = nullptr);
    ~DataSource();
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    Signal<> dataChanged;
    Signal<> stateChanged;

private:
    Dataset *m_dataset = nullptr;
    int m_dataConn = 0, m_stateConn = 0;
    bool m_enabled = true;
};

} // namespace db
