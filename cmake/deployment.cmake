# Deployment settings fixed when the program is built. Secrets are not set here: they are read at run
# time from the settings file or the environment (see README).
set(VEMORA_BUNDLE_ID "org.vemora.desktop" CACHE STRING "Bundle identifier of the deployment")
