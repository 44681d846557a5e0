#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace shell {

// Values kept by type for the application's lifetime. At most one value of each type:
// a second one is refused and dropped at once, and the first stays in place.
class ManagedState {
public:
    template <typename T>
    bool manage(std::unique_ptr<T> value) {
        auto [place, inserted] = values_.try_emplace(typeid(T));
        if (inserted) place->second = std::shared_ptr<void>(std::move(value));
        return inserted;
    }

    template <typename T>
    T* find() const {
        auto place = values_.find(typeid(T));
        return place == values_.end() ? nullptr : static_cast<T*>(place->second.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace shell
