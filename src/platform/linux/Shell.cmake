target_sources(hushtone_platform_linux PRIVATE
    PeerCredentials.cpp PeerCredentials.h
    TaskbarPresence.cpp TaskbarPresence.h
)
