#pragma once

namespace game {

class EstablishmentSO;

/// A hospital or a prison at the finish.
class IEstablishment {
public:
    virtual ~IEstablishment() = default;
    virtual EstablishmentSO* GetEstablishmentSO() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

} // namespace game
