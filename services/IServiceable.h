#pragma once
// The records a web service sends and receives. A request record is sent as
// its form; a reply record is decoded from JSON and then told so.
//
// The score records are shared with dyeworks-server and carry no virtual
// members, so the client wraps them: `Serviceable(record)` makes a request
// of any record with GetForm, UpdateData and ToString, and a reply decoded
// into such a record comes back wrapped the same way.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "services/FormFields.h"

namespace game {

class IServiceable {
public:
    virtual ~IServiceable() = default;
    virtual FormFields GetForm() const = 0;
    // Called right after a reply was decoded into the record.
    virtual void UpdateData() = 0;
    virtual std::string ToString() const = 0;
};

template <typename Record>
class ServiceableRecord : public IServiceable {
public:
    ServiceableRecord() = default;
    explicit ServiceableRecord(Record r) : record(std::move(r)) {}
    FormFields GetForm() const override { return record.GetForm(); }
    void UpdateData() override { record.UpdateData(); }
    std::string ToString() const override { return record.ToString(); }
    Record record;
};

// The record itself when it is serviceable, else the record wrapped.
template <typename Record>
std::shared_ptr<IServiceable> Serviceable(Record record) {
    if constexpr (std::is_base_of_v<IServiceable, Record>)
        return std::make_shared<Record>(std::move(record));
    else
        return std::make_shared<ServiceableRecord<Record>>(std::move(record));
}

// The decoded reply of a successful call.
struct ServiceResult {
    std::shared_ptr<IServiceable> data;
    std::shared_ptr<std::vector<std::shared_ptr<IServiceable>>> list;

    // `data` as the record type it was decoded into, or null.
    template <typename Record>
    const Record* DataAs() const {
        if constexpr (std::is_base_of_v<IServiceable, Record>) {
            return dynamic_cast<const Record*>(data.get());
        } else {
            auto* wrapped = dynamic_cast<const ServiceableRecord<Record>*>(data.get());
            return wrapped ? &wrapped->record : nullptr;
        }
    }
};

}  // namespace game
