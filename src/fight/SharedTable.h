#pragma once
// A table every game reads from one process-wide copy (built once, never changed), until a game
// changes it: then that game holds its own copy, and the others still read the shared one. The
// class catalogues of enemies, statuses and relics are such tables; only tests change them.
//
// Never: changes the shared copy (it is read from every thread at once).
#include <memory>

template <class Table>
class SharedTable {
public:
    explicit SharedTable(const Table& shared) : shared_(&shared) {}

    const Table& Read() const { return own_ ? *own_ : *shared_; }
    // This game's own copy, made on the first change.
    Table& Write() {
        if (!own_) own_ = std::make_unique<Table>(*shared_);
        return *own_;
    }

private:
    const Table* shared_;
    std::unique_ptr<Table> own_;
};
