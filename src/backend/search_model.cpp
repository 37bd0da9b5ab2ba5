/*
 * Both values are strings, not null QVariants, so getQueryParams sends them instead of skipping
 * them.
 */
#include "backend/search_model.h"

QueryMap SearchModel::toMap() const
{
    return {{QStringLiteral("type"), QStringLiteral("null")}, {QStringLiteral("date"), QStringLiteral("null")}};
}
