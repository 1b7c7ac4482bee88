#include "platform/audio/decoder/FfmpegDecoder.h"

#include "platform/audio/Bass.h"
#include "platform/audio/OutputFormat.h"

#include <algorithm>
#include <chrono>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace audio {

namespace {

constexpr int kIoBufferSize = 32 * 1024;
// Probing reads from 2 KiB, doubling up to 1 MiB (as FFmpeg does), and settles for a
// middling score from 16 KiB on.
constexpr int kProbeMin = 2048;
constexpr int kProbeMax = 1 << 20;
constexpr int kProbeEnough = 16 * 1024;
// How much of the stream the format's analysis reads at most.
constexpr std::int64_t kAnalyzeDuration = AV_TIME_BASE / 4;
constexpr std::int64_t kAnalyzeBytes = 32 * 1024;
// A seek decodes from this many frames before its target and drops them: a decoder (MP3's
// bit reservoir, every format's overlap) gives silence for its first blocks after a jump.
constexpr std::int64_t kSeekPreroll = kOutputRate / 10;
constexpr AVRational kOutputTimeBase{1, kOutputRate};

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool FormatAllowed(const char* name, bool allowWma) {
  return std::strcmp(name, "mp3") == 0 || (allowWma && std::strcmp(name, "asf") == 0);
}

}  // namespace

FfmpegDecoder::FfmpegDecoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}

FfmpegDecoder::~FfmpegDecoder() {
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
  swr_free(&m_swr);
  avcodec_free_context(&m_codec);
  avformat_close_input(&m_format);  // leaves a custom m_io alone
  if (m_io) {
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
  }
}

void FfmpegDecoder::Interrupt() {
  m_interrupted = true;
  if (m_source) m_source->Interrupt();
}

void FfmpegDecoder::Shutdown() {
  Interrupt();
  if (m_source) m_source->Shutdown();
}

int FfmpegDecoder::CheckInterrupt(void* opaque) {
  auto* me = static_cast<FfmpegDecoder*>(opaque);
  if (me->m_interrupted) return 1;
  const std::int64_t deadline = me->m_deadlineMs.load();
  return deadline != 0 && NowMs() > deadline ? 1 : 0;
}

void FfmpegDecoder::ArmDeadline(std::int64_t ms) {
  if (m_network) m_deadlineMs = NowMs() + ms;
}

int FfmpegDecoder::ReadIo(void* opaque, std::uint8_t* buffer, int size) {
  auto* me = static_cast<FfmpegDecoder*>(opaque);
  const int n = me->m_source->ReadAt(me->m_ioOffset, buffer, size);
  if (n < 0) {
    // Some readers take a failed read for the end of the data; it is remembered here.
    me->m_readFailed = true;
    return AVERROR(EIO);
  }
  if (n == 0) return AVERROR_EOF;
  me->m_ioOffset += n;
  return n;
}

std::int64_t FfmpegDecoder::SeekIo(void* opaque, std::int64_t offset, int whence) {
  auto* me = static_cast<FfmpegDecoder*>(opaque);
  const std::int64_t size = me->m_source->Size();
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = me->m_ioOffset;
  else if (whence == SEEK_END) {
    if (size < 0) return AVERROR(ENOSYS);
    base = size;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  if (offset > INT64_MAX - base || base + offset < 0) return AVERROR(EINVAL);
  me->m_ioOffset = base + offset;
  return me->m_ioOffset;
}

const AVInputFormat* FfmpegDecoder::Probe(const std::string& nameHint) {
  // Like FFmpeg's own probing, with a smaller appetite: four MP3 frames in a row (FFmpeg's
  // "retry" score) are enough once kProbeEnough bytes are in, so that a download is not held
  // up until a whole second of it has arrived.
  std::vector<std::uint8_t> buffer;
  for (int size = kProbeMin; size <= kProbeMax; size *= 2) {
    buffer.resize(static_cast<std::size_t>(size) + AVPROBE_PADDING_SIZE);
    int have = 0;
    while (have < size) {
      const int n = m_source->ReadAt(have, buffer.data() + have, size - have);
      if (n < 0) return nullptr;
      if (n == 0) break;
      have += n;
    }
    std::fill(buffer.begin() + have, buffer.end(), 0);
    AVProbeData probe{nameHint.c_str(), buffer.data(), have, nullptr};
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    const bool atEnd = have < size;
    const bool sure = score > AVPROBE_SCORE_RETRY ||
                      (score == AVPROBE_SCORE_RETRY && (have >= kProbeEnough || atEnd));
    if (format && sure) return format;
    if (atEnd) return nullptr;
  }
  return nullptr;
}

int FfmpegDecoder::OpenSource(const std::string& nameHint, bool allowWma) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return BASS_ERROR_MEM;
  m_io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &FfmpegDecoder::ReadIo, nullptr,
                            &FfmpegDecoder::SeekIo);
  if (!m_io) {
    av_free(buffer);
    return BASS_ERROR_MEM;
  }
  // A download is not seekable while it is opened: the MP3 reader would otherwise look for
  // a tag at the very end and wait for the whole file.
  m_io->seekable = m_source->IsDownload() ? 0 : AVIO_SEEKABLE_NORMAL;

  const AVInputFormat* format = Probe(nameHint);
  if (m_interrupted) return BASS_ERROR_UNKNOWN;
  if (format) return FormatAllowed(format->name, allowWma) ? OpenAs(format, nameHint) : BASS_ERROR_FILEFORM;
  // Nothing was recognised for sure: the probe is stricter than the MP3 reader, which passes
  // over any number of tags and stray bytes before the first frame (a file with two ID3v2
  // tags, or with other data in front of its audio, which other players play). What that
  // reader decodes is taken.
  const int result = OpenAs(av_find_input_format("mp3"), nameHint);
  if (result == BASS_OK && m_pendingPos < m_pending.size()) return BASS_OK;
  return m_interrupted ? BASS_ERROR_UNKNOWN : BASS_ERROR_FILEFORM;
}

int FfmpegDecoder::OpenAs(const AVInputFormat* format, const std::string& nameHint) {
  if (!format) return BASS_ERROR_FILEFORM;
  m_format = avformat_alloc_context();
  if (!m_format) return BASS_ERROR_MEM;
  m_format->pb = m_io;
  m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
  m_format->interrupt_callback = {&FfmpegDecoder::CheckInterrupt, this};
  if (avformat_open_input(&m_format, nameHint.c_str(), format, nullptr) < 0) {
    return m_interrupted ? BASS_ERROR_UNKNOWN : BASS_ERROR_FILEFORM;
  }
  const int result = OpenStream();
  if (result != BASS_OK) return result;
  if (m_source->IsDownload() && m_source->Size() >= 0) m_io->seekable = AVIO_SEEKABLE_NORMAL;
  return BASS_OK;
}

int FfmpegDecoder::OpenNetwork(const std::string& url, const char* protocols,
                         const NetTimeouts& timeouts) {
  m_network = true;
  m_timeouts = timeouts;
  m_format = avformat_alloc_context();
  if (!m_format) return BASS_ERROR_MEM;
  m_format->interrupt_callback = {&FfmpegDecoder::CheckInterrupt, this};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", protocols, 0);
  ArmDeadline(std::int64_t(timeouts.connectMs) + timeouts.readMs);
  const int opened = avformat_open_input(&m_format, url.c_str(), av_find_input_format("asf"),
                                         &options);
  av_dict_free(&options);
  if (opened < 0) {
    if (m_interrupted) return BASS_ERROR_UNKNOWN;
    return NowMs() > m_deadlineMs.load() ? BASS_ERROR_TIMEOUT : BASS_ERROR_FILEOPEN;
  }
  ArmDeadline(timeouts.readMs);
  return OpenStream();
}

int FfmpegDecoder::OpenStream() {
  // The header gives what is needed; FFmpeg would otherwise read five seconds ahead, which
  // holds up a download.
  m_format->max_analyze_duration = kAnalyzeDuration;
  m_format->probesize = kAnalyzeBytes;
  if (avformat_find_stream_info(m_format, nullptr) < 0) {
    return m_interrupted ? BASS_ERROR_UNKNOWN : BASS_ERROR_FILEFORM;
  }
  const AVCodec* codec = nullptr;
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (m_stream == AVERROR_DECODER_NOT_FOUND) return BASS_ERROR_CODEC;
  if (m_stream < 0) return BASS_ERROR_FILEFORM;
  const AVStream* stream = m_format->streams[m_stream];
  m_codec = avcodec_alloc_context3(codec);
  if (!m_codec) return BASS_ERROR_MEM;
  if (avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) return BASS_ERROR_CODEC;
  m_codec->pkt_timebase = stream->time_base;
  if (avcodec_open2(m_codec, codec, nullptr) < 0) return BASS_ERROR_CODEC;
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  if (!m_packet || !m_frame) return BASS_ERROR_MEM;

  m_startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    m_lengthFrames = av_rescale_q(std::max<std::int64_t>(0, stream->duration - m_startTime),
                                  stream->time_base, kOutputTimeBase);
  } else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
    m_lengthFrames = av_rescale(m_format->duration, kOutputRate, AV_TIME_BASE);
  }
  // The first block now, so that its stamp is known before any seek needs it.
  DecodeMore();
  return BASS_OK;
}

bool FfmpegDecoder::Seekable() const {
  return m_format && m_format->pb && (m_format->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

int FfmpegDecoder::Read(std::int16_t* out, int maxFrames) {
  if (m_pendingPos >= m_pending.size() && !DecodeMore()) return 0;
  const std::size_t available = (m_pending.size() - m_pendingPos) / kOutputChannels;
  const std::size_t frames = std::min<std::size_t>(available, static_cast<std::size_t>(maxFrames));
  std::memcpy(out, m_pending.data() + m_pendingPos, frames * kBytesPerFrame);
  m_pendingPos += frames * kOutputChannels;
  return static_cast<int>(frames);
}

bool FfmpegDecoder::DecodeMore() {
  m_pending.clear();
  m_pendingPos = 0;
  while (!m_ended) {
    const int received = avcodec_receive_frame(m_codec, m_frame);
    if (received == 0) {
      Convert(m_frame);
      av_frame_unref(m_frame);
      if (m_pendingPos < m_pending.size()) return true;
      continue;
    }
    if (received != AVERROR(EAGAIN)) {  // drained, or the decoder failed
      FlushResampler();
      m_ended = true;
      m_reachedEnd = received == AVERROR_EOF && m_dataEnded && !m_readFailed && !m_interrupted;
      break;
    }
    ArmDeadline(m_timeouts.readMs);
    if (const int read = av_read_frame(m_format, m_packet); read < 0) {
      m_dataEnded = read == AVERROR_EOF;
      avcodec_send_packet(m_codec, nullptr);  // the end, or a failure: drain what the decoder holds
      continue;
    }
    if (m_packet->stream_index == m_stream) {
      if (m_packet->pos >= 0) m_fileOffset = m_packet->pos + m_packet->size;
      avcodec_send_packet(m_codec, m_packet);  // a damaged packet is skipped
    }
    av_packet_unref(m_packet);
  }
  return m_pendingPos < m_pending.size();
}

bool FfmpegDecoder::ConfigureResampler(const AVFrame* frame) {
  if (m_swr && frame->sample_rate == m_swrRate && frame->format == m_swrFormat &&
      frame->ch_layout.nb_channels == m_swrChannels) {
    return true;
  }
  FlushResampler();
  swr_free(&m_swr);
  AVChannelLayout input{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&input, frame->ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&input, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  const int made = swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &input,
                                       static_cast<AVSampleFormat>(frame->format),
                                       frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&input);
  // Mono plays at full level on both sides (FFmpeg would lower it by 3 dB).
  static const double kMonoToStereo[2] = {1.0, 1.0};  // [output][input]
  const bool matrixSet = made >= 0 && (frame->ch_layout.nb_channels != 1 ||
                                       swr_set_matrix(m_swr, kMonoToStereo, 1) >= 0);
  if (!matrixSet || swr_init(m_swr) < 0) {
    swr_free(&m_swr);
    return false;
  }
  m_swrRate = frame->sample_rate;
  m_swrFormat = frame->format;
  m_swrChannels = frame->ch_layout.nb_channels;
  return true;
}

void FfmpegDecoder::Convert(const AVFrame* frame) {
  if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || !ConfigureResampler(frame)) return;
  const std::int64_t pts = frame->best_effort_timestamp;
  const std::int64_t ptsFrame =
      pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                            : av_rescale_q(pts - m_startTime, m_format->streams[m_stream]->time_base,
                                           kOutputTimeBase);
  if (m_alignPending) {
    // Where the seek really landed: decoding goes on from there, dropping up to the target.
    m_alignPending = false;
    m_nextFrame = ptsFrame != AV_NOPTS_VALUE ? ptsFrame - m_ptsLead : m_dropUntil;
  } else if (!m_ptsLeadKnown && ptsFrame != AV_NOPTS_VALUE) {
    m_ptsLead = ptsFrame;  // the first block holds the first samples, whatever it is stamped
    m_ptsLeadKnown = true;
  }
  if (m_pendingPos >= m_pending.size()) {  // all dropped so far
    m_pending.clear();
    m_pendingPos = 0;
  }
  const int capacity = swr_get_out_samples(m_swr, frame->nb_samples);
  if (capacity <= 0) return;
  const std::size_t start = m_pending.size();
  m_pending.resize(start + static_cast<std::size_t>(capacity) * kOutputChannels);
  auto* out = reinterpret_cast<std::uint8_t*>(m_pending.data() + start);
  const int made = swr_convert(m_swr, &out, capacity,
                               const_cast<const std::uint8_t**>(frame->extended_data),
                               frame->nb_samples);
  m_pending.resize(start + static_cast<std::size_t>(std::max(made, 0)) * kOutputChannels);
  if (made <= 0) return;
  if (m_dropUntil > m_nextFrame) {
    const std::int64_t drop = std::min<std::int64_t>(made, m_dropUntil - m_nextFrame);
    m_pendingPos += static_cast<std::size_t>(drop) * kOutputChannels;
  }
  m_nextFrame += made;
}

void FfmpegDecoder::FlushResampler() {
  if (!m_swr) return;
  const int capacity = swr_get_out_samples(m_swr, 0);
  if (capacity <= 0) return;
  const std::size_t start = m_pending.size();
  m_pending.resize(start + static_cast<std::size_t>(capacity) * kOutputChannels);
  auto* out = reinterpret_cast<std::uint8_t*>(m_pending.data() + start);
  const int made = swr_convert(m_swr, &out, capacity, nullptr, 0);
  m_pending.resize(start + static_cast<std::size_t>(std::max(made, 0)) * kOutputChannels);
  if (made > 0) m_nextFrame += made;
}

bool FfmpegDecoder::Seek(std::int64_t frame) {
  if (!Seekable() || frame < 0) return false;
  const AVRational timeBase = m_format->streams[m_stream]->time_base;
  const std::int64_t from = std::max<std::int64_t>(0, frame - kSeekPreroll);
  const std::int64_t target = av_rescale_q(from, kOutputTimeBase, timeBase) + m_startTime;
  ArmDeadline(m_timeouts.readMs);
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m_format, m_stream, INT64_MIN, target, INT64_MAX, 0) < 0) {
    return false;
  }
  avcodec_flush_buffers(m_codec);
  swr_free(&m_swr);  // its delayed samples belong to the old place
  m_pending.clear();
  m_pendingPos = 0;
  m_ended = false;
  m_readFailed = false;
  m_dataEnded = false;
  m_reachedEnd = false;
  m_alignPending = true;
  m_dropUntil = frame;
  m_nextFrame = from;
  m_linear = frame == 0;
  return true;
}

void QuietenFfmpeg() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

}  // namespace audio

// The module's entry (DecoderModule.cpp looks it up): a decoder owning `source`.
extern "C" __attribute__((visibility("default"))) audio::Decoder* SonviaMakeDecoder(audio::ByteSource* source) {
  audio::QuietenFfmpeg();
  return new audio::FfmpegDecoder(std::unique_ptr<audio::ByteSource>(source));
}
