#pragma once

#include "backend/query.h"

#include <vector>

// The shape of every query the application asks of the cloud (its equality fields, its orders, and
// whether it counts), for which the setup of a cloud server makes the indexes. Kept in the host, which
// runs the setup and cannot link the application; the backend knows no program's fields. A query the
// application gains needs its shape here (the member's day on a server fails when one it runs has none).
const std::vector<vemora::backend::QueryShape> &cloudQueryShapes();
