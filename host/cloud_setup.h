#pragma once

// `Vemora --set-up-cloud`: run once with a role that owns the deployment's cloud server database (the
// cloud_url setting, or VEMORA_CLOUD_URL), it makes the schema and the index of every query the program
// asks, prints what it made and gives 0; or prints why it could not and gives 1. Opens no window.
int setUpCloud();
