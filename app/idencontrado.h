#pragma once

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// The found-document slots of a data module: per document type, the internal id of the document
// that the last existence check of that type found (empty when none). Types given in one group
// share a slot. Read and written as `fdmcja->id_encontrado[61]`. Every set of slots alive is
// listed, so the numbering services reach them without depending on the areas that own them.
class IdsEncontrados {
public:
    IdsEncontrados(std::initializer_list<std::initializer_list<int>> grupos) {
        for (const auto &grupo : grupos)
            m_ranuras.push_back({std::vector<int>(grupo), {}});
        todos().push_back(this);
    }
    ~IdsEncontrados() {
        auto &t = todos();
        t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }
    IdsEncontrados(const IdsEncontrados &) = delete;
    IdsEncontrados &operator=(const IdsEncontrados &) = delete;

    static const std::vector<IdsEncontrados *> &registrados() { return todos(); }

    // The slot of a type; nullptr when this module keeps none for it.
    QString *ranura(int tipo) {
        for (Ranura &r : m_ranuras)
            if (std::find(r.tipos.begin(), r.tipos.end(), tipo) != r.tipos.end())
                return &r.id;
        return nullptr;
    }
    QString &operator[](int tipo) {
        if (QString *r = ranura(tipo))
            return *r;
        throw std::out_of_range("no found-document slot for type " + std::to_string(tipo));
    }
    void limpiar() {
        for (Ranura &r : m_ranuras)
            r.id.clear();
    }

private:
    static std::vector<IdsEncontrados *> &todos() {
        static std::vector<IdsEncontrados *> lista;
        return lista;
    }

    struct Ranura {
        std::vector<int> tipos;
        QString id;
    };
    std::vector<Ranura> m_ranuras;
};
