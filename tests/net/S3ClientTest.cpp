#include <gtest/gtest.h>

#include "NetError.h"
#include "S3Client.h"

// The bucket goes into the host name where a certificate for the endpoint's domain covers it, and
// into the path for an endpoint with a port or an address, or a bucket with a dot in its name.
TEST(S3Client, ObjectUrlsTakeTheStyleTheEndpointAllows) {
  struct Case {
    const char* endpoint;
    const char* bucket;
    const char* key;
    const char* url;
  };
  const Case cases[] = {
      {"https://s3.eu-west-1.amazonaws.com", "webcams", "garden/webcam.jpg",
       "https://webcams.s3.eu-west-1.amazonaws.com/garden/webcam.jpg"},
      {"https://s3.eu-west-1.amazonaws.com/", "webcams", "", "https://webcams.s3.eu-west-1.amazonaws.com/"},
      {"http://127.0.0.1:4569", "webcams", "webcam.jpg", "http://127.0.0.1:4569/webcams/webcam.jpg"},
      {"https://minio.example.org:9000", "webcams", "webcam.jpg", "https://minio.example.org:9000/webcams/webcam.jpg"},
      {"http://192.168.1.5", "webcams", "webcam.jpg", "http://192.168.1.5/webcams/webcam.jpg"},
      {"http://[::1]:9000", "webcams", "webcam.jpg", "http://[::1]:9000/webcams/webcam.jpg"},
      {"https://s3.amazonaws.com", "cam.example.org", "webcam.jpg", "https://s3.amazonaws.com/cam.example.org/webcam.jpg"},
      {"https://s3.amazonaws.com", "webcams", "my cam/web+cam.jpg",
       "https://webcams.s3.amazonaws.com/my%20cam/web%2Bcam.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S3Client::ObjectUrl(c.endpoint, c.bucket, c.key), c.url) << c.endpoint << " " << c.key;
  EXPECT_THROW(S3Client::ObjectUrl("not an address", "webcams", "webcam.jpg"), NetError);
}

TEST(S3Client, ARefusalReadsAsTheServicesCodeAndMessage) {
  EXPECT_EQ(S3Client::ErrorText(404, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>NoSuchBucket</Code>"
                                     "<Message>The specified bucket does not exist</Message>"
                                     "<BucketName>webcams</BucketName></Error>"),
            "NoSuchBucket: The specified bucket does not exist (HTTP 404)");
  EXPECT_EQ(S3Client::ErrorText(403, "<Error><Code>AccessDenied</Code></Error>"), "AccessDenied (HTTP 403)");
  // A proxy's page in front of the service has no code.
  EXPECT_EQ(S3Client::ErrorText(502, "<html><body>Bad gateway</body></html>"),
            "the storage service refused the request (HTTP 502)");
}
