#pragma once

// The country chat rooms' collections and keys, as the data access and the room screen name them.
namespace CountryChatKeys {

// CountryChatRooms/{code}, CountryChatMessages/{code}/messages, CountryChatMutes/{member}_{code} and
// the reports for moderators.
inline constexpr char kRoomsCollection[] = "CountryChatRooms";
inline constexpr char kMessagesCollection[] = "CountryChatMessages";
inline constexpr char kRoomMessagesCollection[] = "messages";
inline constexpr char kMutesCollection[] = "CountryChatMutes";
inline constexpr char kReportsCollection[] = "CountryChatReports";

// Keys of a room.
inline constexpr char kRoomId[] = "room_id";
inline constexpr char kCountryCode[] = "country_code";
inline constexpr char kCountryName[] = "country_name";
inline constexpr char kRoomName[] = "room_name";
inline constexpr char kIsActive[] = "is_active";
inline constexpr char kCreatedAt[] = "created_at";
inline constexpr char kUpdatedAt[] = "updated_at";

// Keys of a room message (with `room_id` and `created_at`).
inline constexpr char kSenderUserId[] = "sender_user_id";
inline constexpr char kSenderName[] = "sender_name";
inline constexpr char kSenderPhotoLink[] = "sender_photo_link";
inline constexpr char kMessageText[] = "message_text";
inline constexpr char kStatus[] = "status";
inline constexpr char kStatusActive[] = "active";

// Key of a mute.
inline constexpr char kMutedUntil[] = "muted_until";

// Keys of a report (with `room_id` and `created_at`).
inline constexpr char kMessageId[] = "message_id";
inline constexpr char kReporterUserId[] = "reporter_user_id";
inline constexpr char kReportedUserId[] = "reported_user_id";
inline constexpr char kReason[] = "reason";
inline constexpr char kNotes[] = "notes";
inline constexpr char kReportStatus[] = "report_status";

} // namespace CountryChatKeys
