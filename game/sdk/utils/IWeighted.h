#pragma once

namespace vantor::Utils {

// Something a weighted random pick can choose.
class IWeighted {
public:
    virtual ~IWeighted() = default;
    virtual double GetWeight() const = 0;
};

}  // namespace vantor::Utils
