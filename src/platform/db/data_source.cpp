#include "data_source.h"

namespace db {

DataSource::DataSource(Dataset *dataset) { setDataset(dataset); }

DataSource::~DataSource() { setDataset(nullptr); }

void DataSource::setDataset(Dataset *dataset)
{
    if (m_dataset) {
        m_dataset->dataChanged.disconnect(m_dataConn);
        m_dataset->stateChanged.disconnect(m_stateConn);
    }
    m_dataset = dataset;
    if (m_dataset) {
        m_dataConn = m_dataset->dataChanged.connect([this]() {
            if (m_enabled) dataChanged.emit_();
        });
        m_stateConn = m_dataset->stateChanged.connect([this]() {
            if (m_enabled) stateChanged.emit_();
        });
    }
}

} // namespace db
