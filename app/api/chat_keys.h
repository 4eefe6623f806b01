#pragma once

#include "app/datas/document_keys.h"

// The one-to-one chats' collections and keys, as the data access and the chat screens name them.
namespace ChatKeys {

// Messages/{owner}/{peer}: the owner's copy of the chat with the peer.
inline constexpr char kMessagesCollection[] = "Messages";
// Connections/{owner}/Conversations/{peer}: the owner's row about the peer.
inline constexpr char kConversationsCollection[] = "Conversations";

// Keys of a message and of a conversation row.
inline constexpr char kUserId[] = "user_id";
inline constexpr char kMessageType[] = "message_type";
inline constexpr char kMessageText[] = "message_text";
inline constexpr char kMessageImgLink[] = "message_img_link";
using DocumentKeys::kTimestamp;
inline constexpr char kUserPhotoLink[] = "user_photo_link";
inline constexpr char kUserFullname[] = "user_fullname";
inline constexpr char kLastMessage[] = "last_message";
inline constexpr char kMessageRead[] = "message_read";

// Values of `message_type`.
inline constexpr char kTypeText[] = "text";
inline constexpr char kTypeImage[] = "image";

} // namespace ChatKeys
